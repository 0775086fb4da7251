package aswf_fla {
    import flash.display.DisplayObject;
    import flash.display.MovieClip;
    import flash.display.Shape;
    import flash.display.SimpleButton;
    import flash.display.Sprite;
    import flash.events.MouseEvent;
    import flash.geom.Rectangle;
    import flash.text.TextField;
    import flash.text.TextFormat;
    import flash.text.TextFormatAlign;

    /** Pause, play, a knob to seek with and the frame number. It can be dragged about by its bar. */
    internal final class ControlBar extends Sprite {
        /** A picture must be wider than this to get one. */
        public static const WIDTH:int = 330;

        private static const TRAVEL:int = 200;
        private static const BUTTON_SIZE:int = 16;
        private static const BAR_HEIGHT:int = 10;
        private static const TEXT_WIDTH:int = 60;
        // From (startx, starty).
        private static const BUTTON_X:int = -30;
        private static const BUTTON_Y:int = 2;
        private static const BAR_Y:int = 5;
        private static const TEXT_X:int = 217;

        private static const FACE_COLOUR:uint = 0x006600;
        private static const HOVER_COLOUR:uint = 0x009900;
        private static const BAR_COLOUR:uint = 0x509940;
        private static const WHITE:uint = 0xFFFFFF;

        private const btn:SimpleButton = button(hua);
        private const btn2:SimpleButton = button(hua2);
        private const zs:Sprite = new Sprite();
        private const zs2:Shape = new Shape();
        private const circle:Sprite = new Sprite();
        private const tback:Shape = plate(FACE_COLOUR, TEXT_WIDTH);
        private const txt:TextField = new TextField();

        private var timeline:MovieClip;
        private var dragArea:Rectangle;
        private var startx:int;
        private var starty:int = 4;
        private var seeking:Boolean = false;

        public function ControlBar(timeline:MovieClip, pictureWidth:int, pictureHeight:int) {
            this.timeline = timeline;
            dragArea = new Rectangle(-BUTTON_X, 6, pictureWidth - 310, pictureHeight - BAR_HEIGHT);
            startx = Math.max((pictureWidth - 300) / 2, -BUTTON_X);
            initBt();
        }

        public function dj(event:MouseEvent = null):void {
            timeline.stop();
            btn.visible = false;
            btn2.visible = true;
        }

        public function showtime(frame:int):void {
            if (seeking) return;
            showNumber(frame);
            circle.x = startx + TRAVEL * frame / timeline.totalFrames;
        }

        private function dj2(event:MouseEvent):void {
            timeline.play();
            btn.visible = true;
            btn2.visible = false;
        }

        private function initBt():void {
            drawSlider();
            txt.defaultTextFormat = new TextFormat("_sans", 10, WHITE, null, null, null, null, null,
                                                   TextFormatAlign.CENTER);
            txt.text = "0/0";
            txt.width = TEXT_WIDTH;
            txt.height = BUTTON_SIZE;
            txt.mouseEnabled = false;
            btn2.visible = false;
            for each (var part:DisplayObject in [btn, btn2, zs, zs2, circle, tback, txt]) addChild(part);
            zs.x = startx;
            zs.y = starty + BAR_Y;
            updatebar();

            btn.addEventListener(MouseEvent.CLICK, dj);
            btn2.addEventListener(MouseEvent.CLICK, dj2);
            zs.addEventListener(MouseEvent.MOUSE_DOWN, movezs);
            circle.addEventListener(MouseEvent.MOUSE_DOWN, mmouseDown);
        }

        private function movezs(event:MouseEvent):void {
            drag(zs, dragArea, updatebar, releasezs);
        }

        private function releasezs():void {
            updatebar();
        }

        /** Arranges the other parts around the bar. */
        private function updatebar():void {
            circle.x = zs.x + Math.max(circle.x - startx, 0);
            startx = zs.x;
            starty = zs.y - BAR_Y;
            btn.x = btn2.x = startx + BUTTON_X;
            tback.x = txt.x = startx + TEXT_X;
            btn.y = btn2.y = tback.y = txt.y = starty + BUTTON_Y;
            zs2.x = startx;
            zs2.y = circle.y = zs.y + BAR_HEIGHT / 2;
        }

        private function mmouseDown(event:MouseEvent):void {
            seeking = true;
            drag(circle, new Rectangle(startx, circle.y, TRAVEL, 0), mmouseMove, mouseReleased);
        }

        private function mmouseMove():void {
            showNumber(frameAtKnob());
        }

        private function mouseReleased():void {
            const frame:int = Math.max(frameAtKnob(), 1);
            seeking = false;
            dj();
            timeline.gotoAndStop(frame);
            showtime(frame);
        }

        private function frameAtKnob():int {
            return (circle.x - startx) * timeline.totalFrames / TRAVEL;
        }

        private function showNumber(frame:int):void {
            txt.text = frame + "/" + timeline.totalFrames;
        }

        /** The mouse soon leaves a small part behind, so it is followed on the whole stage. */
        private function drag(part:Sprite, area:Rectangle, moved:Function, released:Function):void {
            function onMove(event:MouseEvent):void {
                moved();
            }
            function onUp(event:MouseEvent):void {
                stage.removeEventListener(MouseEvent.MOUSE_MOVE, onMove);
                stage.removeEventListener(MouseEvent.MOUSE_UP, onUp);
                part.stopDrag();
                released();
            }
            part.startDrag(false, area);
            stage.addEventListener(MouseEvent.MOUSE_MOVE, onMove);
            stage.addEventListener(MouseEvent.MOUSE_UP, onUp);
        }

        private function drawSlider():void {
            zs.graphics.beginFill(BAR_COLOUR);
            zs.graphics.drawRoundRect(-10, 0, TRAVEL + 20, BAR_HEIGHT, BAR_HEIGHT);
            zs2.graphics.lineStyle(3, FACE_COLOUR);
            zs2.graphics.moveTo(2, 0);
            zs2.graphics.lineTo(TRAVEL - 2, 0);
            circle.graphics.beginFill(FACE_COLOUR);
            circle.graphics.drawCircle(0, 0, 8);
            circle.graphics.beginFill(WHITE);
            circle.graphics.drawCircle(0, 0, 3);
            circle.buttonMode = true;
        }

        private static function button(face:Function):SimpleButton {
            const plain:Shape = face(FACE_COLOUR);
            const lit:Shape = face(HOVER_COLOUR);
            return new SimpleButton(plain, lit, lit, plain);
        }

        /** The pause sign. */
        private static function hua(colour:uint):Shape {
            const face:Shape = plate(colour, BUTTON_SIZE);
            face.graphics.beginFill(WHITE);
            face.graphics.drawRect(4, 4, 3, 8);
            face.graphics.drawRect(9, 4, 3, 8);
            return face;
        }

        /** The play sign. */
        private static function hua2(colour:uint):Shape {
            const face:Shape = plate(colour, BUTTON_SIZE);
            face.graphics.beginFill(WHITE);
            face.graphics.moveTo(5, 3);
            face.graphics.lineTo(13, 8);
            face.graphics.lineTo(5, 13);
            return face;
        }

        private static function plate(colour:uint, width:int):Shape {
            const shape:Shape = new Shape();
            shape.graphics.beginFill(colour);
            shape.graphics.drawRect(0, 0, width, BUTTON_SIZE);
            return shape;
        }
    }
}
