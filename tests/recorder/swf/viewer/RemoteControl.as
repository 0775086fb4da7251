package viewer {
    import flash.display.Loader;
    import flash.display.MovieClip;
    import flash.display.Sprite;
    import flash.events.Event;
    import flash.events.MouseEvent;
    import flash.net.URLRequest;

    /**
     * Leads the movie in the parameter "movie" through "steps", such as "play:12,jump:3". Each ends
     * stopped on its frame, however slow the machine, and a click starts the next.
     */
    public class RemoteControl extends Sprite {
        private const loader:Loader = new Loader();
        private const steps:Array = loaderInfo.parameters.steps.split(",");
        private var movie:MovieClip;
        private var target:int;

        public function RemoteControl() {
            loader.contentLoaderInfo.addEventListener(Event.INIT, begin);
            loader.load(new URLRequest(loaderInfo.parameters.movie + "?showbar=false"));
            addChild(loader);
        }

        private function begin(event:Event):void {
            movie = MovieClip(loader.content);
            movie.addEventListener(Event.ENTER_FRAME, stopAtTarget);
            stage.addEventListener(MouseEvent.MOUSE_DOWN, nextStep);
            nextStep(event);
        }

        private function nextStep(event:Event):void {
            const step:Array = steps.shift().split(":");
            target = step[1];
            if (step[0] == "jump") movie.gotoAndStop(target);
            else movie.play();
        }

        private function stopAtTarget(event:Event):void {
            if (movie.currentFrame == target) movie.stop();
        }
    }
}
