package aswf_fla {
    import flash.display.Bitmap;
    import flash.display.MovieClip;
    import flash.display.PixelSnapping;
    import flash.display.Shape;
    import flash.display.Sprite;
    import flash.display.StageScaleMode;
    import flash.events.ContextMenuEvent;
    import flash.events.Event;
    import flash.net.URLRequest;
    import flash.net.navigateToURL;
    import flash.ui.ContextMenu;
    import flash.ui.ContextMenuItem;

    /**
     * The main timeline of an own-codec recording.
     *
     * A script cannot read its own file, but it can photograph its own timeline. So the recorder lays
     * each frame's coded changes out as bitmaps, in strips to the right of the stage, and this movie
     * reads them back as pixels and paints the screen from them.
     */
    public class MainTimeline extends MovieClip {
        // The size marker's colour holds the height above the width.
        private static const SIZE_MARKER_X:int = 3;
        private static const SIZE_BITS:int = 12;
        private static const SIZE_MASK:int = (1 << SIZE_BITS) - 1;
        // From the right edge of the picture. The colour is the key frame's number.
        private static const KEY_MARKER_X:int = 4;
        // Above any frame number.
        private static const NO_KEY_FRAME:int = 324672;
        // Below the cursor.
        private static const SCREEN_INDEX:int = 3;
        private static const MASK_COLOUR:uint = 0xFF00FF;

        private const my_mc:Sprite = new Sprite();
        private const my_clip:Shape = new Shape();
        private var camera:TimelineCamera;
        private var scanner:StripScanner;
        private var decoder:ScreenDecoder;
        private var bar:ControlBar;
        private var m_nCx2:int;
        private var m_nCy2:int;
        private var lastframe:int = 0;
        private var lastkdata:int = NO_KEY_FRAME;

        public function MainTimeline() {
            addFrameScript(0, frame1);
        }

        private function frame1():void {
            // The script runs again whenever the timeline comes back to its start.
            if (camera) return;
            addChildAt(my_clip, 0);
            addChild(my_mc);
            mask = my_clip;
            camera = new TimelineCamera(this);
            buildMenu();
            addEventListener(Event.ENTER_FRAME, onenterframe);
        }

        private function onenterframe(event:Event):void {
            if (!decoder && !InitImg()) return;
            if (currentFrame == lastframe) return;
            if (currentFrame == totalFrames) {
                if (bar) bar.dj();
                else stop();
            }
            if (bar) bar.showtime(currentFrame);

            // The timeline holds the strips since its last key frame, which build on an empty cache.
            const key:int = camera.readMarker(m_nCx2 + KEY_MARKER_X);
            if (key != lastkdata || currentFrame < lastframe) {
                scanner.restart();
                decoder.restart();
            }
            lastkdata = key;
            lastframe = currentFrame;
            scanner.readStrips();
        }

        private function InitImg():Boolean {
            mask = null;
            const size:int = camera.readMarker(SIZE_MARKER_X);
            m_nCx2 = size & SIZE_MASK;
            m_nCy2 = size >> SIZE_BITS;
            if (size == TimelineCamera.NO_LINE || m_nCx2 == 0 || m_nCx2 == SIZE_MASK) return false;

            my_clip.graphics.beginFill(MASK_COLOUR);
            my_clip.graphics.drawRect(0, 0, m_nCx2, m_nCy2);
            mask = my_clip;
            if (stage) stage.scaleMode = StageScaleMode.SHOW_ALL;
            if (m_nCx2 > ControlBar.WIDTH && loaderInfo.parameters.showbar != "false") {
                bar = new ControlBar(this, m_nCx2, m_nCy2);
                addChild(bar);
            }

            decoder = new ScreenDecoder(m_nCx2, m_nCy2);
            scanner = new StripScanner(camera, decoder, m_nCx2);
            my_mc.addChild(new Bitmap(decoder.bmp, PixelSnapping.AUTO, true));
            setChildIndex(my_mc, SCREEN_INDEX);
            return true;
        }

        private function buildMenu():void {
            const mymenu:ContextMenu = new ContextMenu();
            if (!mymenu.customItems) return;
            const item:ContextMenuItem = new ContextMenuItem(Settings.MOVIE_MENU_CAPTION);
            item.addEventListener(ContextMenuEvent.MENU_ITEM_SELECT, myurl);
            mymenu.customItems.push(item);
            contextMenu = mymenu;
        }

        private function myurl(event:ContextMenuEvent):void {
            if (Settings.MOVIE_MENU_URL) navigateToURL(new URLRequest(Settings.MOVIE_MENU_URL), "_blank");
        }
    }
}
